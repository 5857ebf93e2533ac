object frmTestBase: TfrmTestBase
  Left = 10
  Top = 20
  Width = 400
  Height = 300
  Caption = 'Base'
  Font.Name = #23435#20307
  Font.Height = -13
  KeyPreview = True
  ActiveControl = btnOk
  OnCreate = FormCreate
  OnKeyDown = FormKeyDown
  object pnlTop: TTestPanel
    Align = alTop
    Height = 40
    TabOrder = 2
    Caption = '条件方案'
    object lblTitle: TLabel
      Left = 8
      Top = 12
      Caption = 'It''s'#13#10'two ' +
        'lines'
      FocusControl = btnOk
    end
  end
  object btnOk: TButton
    Left = 100
    Top = 200
    Caption = '确定'
    Anchors = [akRight, akBottom]
    ModalResult = 1
    TabOrder = 1
    OnClick = btnOkClick
  end
  object btnCancel: TButton
    Left = 180
    Top = 200
    Caption = 'Cancel'
    Cancel = True
    ModalResult = 2
    TabOrder = 0
  end
  object lstData: TTestList
    Left = 8
    Top = 8
    Marker = 7
    Items.Strings = (
      'first'
      '第二'
      3)
    Columns = <
      item
        Caption = 'Name'
        Width = 120
      end
      item
        Caption = 'Code'
        Width = 60
      end>
    Data = {
      0A0B0C
      0D}
  end
end
