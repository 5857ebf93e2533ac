inherited frmBaseGene: TfrmBaseGene
  Width = 509
  Height = 355
  BorderIcons = [biMaximize]
  Caption = 'frmBaseGene'
  KeyPreview = True
  Position = poScreenCenter
  OnClose = FormClose
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnKeyDown = FormKeyDown
  OnKeyPress = FormKeyPress
  OnResize = FormResize
  OnShow = FormShow
  object pnlCondition: TPanel
    Left = 0
    Top = 0
    Width = 151
    Height = 269
    Align = alLeft
    Caption = ' '
    TabOrder = 0
    object lblCondition: TLabel
      Left = 1
      Top = 1
      Width = 149
      Height = 20
      Align = alTop
      AutoSize = False
      Caption = ' 条件方案'
      Layout = tlCenter
    end
  end
  object Splitter1: TSplitter
    Left = 151
    Top = 0
    Width = 3
    Height = 269
    Align = alLeft
  end
  object pgOption: TPageControl
    Left = 154
    Top = 0
    Width = 347
    Height = 269
    Align = alClient
    Hint = '请输入选项条件'
    TabOrder = 1
    OnChange = pgOptionChange
    OnChanging = pgOptionChanging
    object tsOption1: TTabSheet
      Caption = '基本选项'
    end
    object tsOption2: TTabSheet
      Caption = '系统选项'
      OnShow = tsOption2Show
      object lblToday: TLabel
        Left = 8
        Top = 12
        Width = 48
        Height = 13
        Caption = '制表日期'
        FocusControl = edPrintDate
      end
      object edPrintDate: TMaskEdit
        Left = 60
        Top = 8
        Width = 85
        Height = 21
        Hint = '[F2]日期快手'
        TabOrder = 0
      end
      object btnPrintDate: TSpeedButton
        Left = 147
        Top = 8
        Width = 21
        Height = 21
        Hint = '日期快手'
        Flat = True
      end
    end
  end
  object Panel1: TPanel
    Left = 0
    Top = 269
    Width = 501
    Height = 43
    Align = alBottom
    BevelOuter = bvNone
    TabOrder = 2
    object btnOk: TBitBtn
      Left = 344
      Top = 10
      Width = 65
      Height = 24
      Caption = '确定'
      Hint = '确定'
      TabOrder = 0
      OnClick = btnOkClick
    end
    object btnCancel: TBitBtn
      Left = 420
      Top = 10
      Width = 65
      Height = 24
      Cancel = True
      Caption = '取消'
      Hint = '取消'
      ModalResult = 2
      TabOrder = 1
      OnClick = btnCancelClick
    end
  end
  object MainMidas: TSocketConnection
    ObjectBroker = ObjBroker
    SupportCallbacks = False
  end
  object ObjBroker: TSimpleObjectBroker
  end
  object ImageList1: TImageList
    Height = 18
    Width = 18
  end
  object ImageList2: TImageList
    Height = 24
    Width = 24
  end
end
