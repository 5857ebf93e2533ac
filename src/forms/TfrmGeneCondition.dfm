inherited frmGeneCondition: TfrmGeneCondition
  Width = 460
  Height = 214
  BorderIcons = []
  BorderStyle = bsDialog
  Caption = 'frmGeneCondition'
  KeyPreview = True
  Position = poOwnerFormCenter
  OnKeyPress = FormKeyPress
  object lblCondition: TDBLabel
    Left = 4
    Top = 12
    Width = 108
    Height = 21
    Alignment = taRightJustify
    AutoSize = False
    Layout = tlCenter
    Caption = '         方案名'
    FocusControl = edConName
    AutoAlign = False
    AutoCaption = False
    Pos = psLeft
    Gap = 4
  end
  object edConName: TEdit
    Left = 116
    Top = 12
    Width = 160
    Height = 21
    Color = $AFFFFF
    MaxLength = 20
    TabOrder = 0
  end
  object btnOk: TButton
    Left = 290
    Top = 10
    Width = 65
    Height = 24
    Caption = '确定'
    Hint = '确定'
    Default = False
    TabOrder = 1
    OnClick = btnOkClick
  end
  object btnCancel: TButton
    Left = 370
    Top = 10
    Width = 65
    Height = 24
    Cancel = True
    Caption = '取消'
    Hint = '取消'
    ModalResult = 2
    TabOrder = 2
  end
  object gbDateFields: TGroupBox
    Left = 8
    Top = 48
    Width = 436
    Height = 118
    Caption = '日期字段'
    TabOrder = 3
    object lblDateCondition: TLabel
      Left = 8
      Top = 24
      Width = 60
      Height = 13
      Caption = '      条件'
    end
    object cbodatecondition: TComboBox
      Left = 84
      Top = 20
      Width = 200
      Height = 21
      Style = csDropDownList
      OnChange = cbodateconditionChange
    end
    object pnSp: TPanel
      Left = 6
      Top = 50
      Width = 424
      Height = 58
      BevelOuter = bvNone
        object spDate_B: TBitCheckBox
          Left = 0
          Top = 4
          Width = 80
          Height = 17
          Caption = '起始日期'
          OnClick = spDate_BClick
        end
        object lblBegin: TLabel
          Left = 82
          Top = 6
          Width = 96
          Height = 13
          Caption = '        =预定运行日'
        end
        object seSetDay_B1: TSpinEdit
          Left = 180
          Top = 4
          Width = 44
          Height = 22
          MaxLength = 3
          MaxValue = 99
          MinValue = -99
          Value = 0
          Enabled = False
          OnChange = seSetDay_B1Change
          OnEnter = seSetDay_B1Enter
          OnExit = seSetDay_B1Exit
        end
        object cboSetDay_B1: TComboBox
          Left = 228
          Top = 4
          Width = 44
          Height = 21
          Style = csDropDownList
          Enabled = False
          Items.Strings = (
            '周'
            '月')
          OnChange = cboSetDay1Change
          OnEnter = seSetDay_B1Enter
        end
        object cboSetDay_B2: TComboBox
          Left = 276
          Top = 4
          Width = 72
          Height = 21
          Style = csDropDownList
          Enabled = False
          Items.Strings = (
            '加/减'
            '第一天'
            '最后一天')
          OnChange = cboSetDay_B2Change
          OnEnter = seSetDay_B1Enter
        end
        object seSetDay_B2: TSpinEdit
          Left = 352
          Top = 4
          Width = 52
          Height = 22
          MaxLength = 4
          MaxValue = 999
          MinValue = -999
          Value = 0
          Enabled = False
          OnChange = seSetDay_B1Change
          OnEnter = seSetDay_B1Enter
          OnExit = seSetDay_B1Exit
        end
        object lblDaysBegin: TLabel
          Left = 408
          Top = 6
          Width = 12
          Height = 13
          Caption = '天'
        end
        object spDate_E: TBitCheckBox
          Left = 0
          Top = 30
          Width = 80
          Height = 17
          Caption = '截止日期'
          OnClick = spDate_EClick
        end
        object lblEnd: TLabel
          Left = 82
          Top = 32
          Width = 96
          Height = 13
          Caption = '        =预定运行日'
        end
        object seSetDay_E1: TSpinEdit
          Left = 180
          Top = 30
          Width = 44
          Height = 22
          MaxLength = 3
          MaxValue = 99
          MinValue = -99
          Value = 0
          Enabled = False
          OnChange = seSetDay_B1Change
          OnEnter = seSetDay_B1Enter
          OnExit = seSetDay_B1Exit
        end
        object cboSetDay_E1: TComboBox
          Left = 228
          Top = 30
          Width = 44
          Height = 21
          Style = csDropDownList
          Enabled = False
          Items.Strings = (
            '周'
            '月')
          OnChange = cboSetDay1Change
          OnEnter = seSetDay_B1Enter
        end
        object cboSetDay_E2: TComboBox
          Left = 276
          Top = 30
          Width = 72
          Height = 21
          Style = csDropDownList
          Enabled = False
          Items.Strings = (
            '加/减'
            '第一天'
            '最后一天')
          OnChange = cboSetDay_E2Change
          OnEnter = seSetDay_B1Enter
        end
        object seSetDay_E2: TSpinEdit
          Left = 352
          Top = 30
          Width = 52
          Height = 22
          MaxLength = 4
          MaxValue = 999
          MinValue = -999
          Value = 0
          Enabled = False
          OnChange = seSetDay_B1Change
          OnEnter = seSetDay_B1Enter
          OnExit = seSetDay_B1Exit
        end
        object lblDaysEnd: TLabel
          Left = 408
          Top = 32
          Width = 12
          Height = 13
          Caption = '天'
        end
    end
    object pnEdit: TPanel
      Left = 6
      Top = 50
      Width = 424
      Height = 30
      BevelOuter = bvNone
      Visible = False
        object edSetDate: TBitCheckBox
          Left = 0
          Top = 4
          Width = 80
          Height = 17
          Caption = '变动日期'
          OnClick = edSetDateClick
        end
        object lblSingle: TLabel
          Left = 82
          Top = 6
          Width = 96
          Height = 13
          Caption = '=预定运行日'
        end
        object seSetDay1: TSpinEdit
          Left = 180
          Top = 4
          Width = 44
          Height = 22
          MaxLength = 3
          MaxValue = 99
          MinValue = -99
          Value = 0
          Enabled = False
          OnChange = seSetDay1Change
          OnEnter = seSetDay1Enter
          OnExit = seSetDay1Exit
        end
        object cboSetDay1: TComboBox
          Left = 228
          Top = 4
          Width = 44
          Height = 21
          Style = csDropDownList
          Enabled = False
          Items.Strings = (
            '周'
            '月')
          OnChange = cboSetDay1Change
          OnEnter = seSetDay1Enter
        end
        object cboSetDay2: TComboBox
          Left = 276
          Top = 4
          Width = 72
          Height = 21
          Style = csDropDownList
          Enabled = False
          Items.Strings = (
            '加/减'
            '第一天'
            '最后一天')
          OnChange = cboSetDay2Change
          OnEnter = seSetDay1Enter
        end
        object seSetDay2: TSpinEdit
          Left = 352
          Top = 4
          Width = 52
          Height = 22
          MaxLength = 4
          MaxValue = 999
          MinValue = -999
          Value = 0
          Enabled = False
          OnChange = seSetDay1Change
          OnEnter = seSetDay1Enter
          OnExit = seSetDay1Exit
        end
        object lblDaysSingle: TLabel
          Left = 408
          Top = 6
          Width = 12
          Height = 13
          Caption = '天'
        end
    end
  end
end
